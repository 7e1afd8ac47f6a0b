// The catalogues as designed, row by row, compared against what the code builds.
// Kept as the design tables themselves so a typo on either side shows up.
#pragma once

namespace catalogue_tables {

// One row per mission, with ids running from 0 to 40 without gaps. The first two rows are the
// heading and its rule, not data, and the text begins and ends with a line break. Being a raw
// string, it needs no escapes for quotes, and brackets such as those in mission 16 do not end it.
// Backticks mark type identifiers and double quotes mark text, so "" is an empty target, used by
// free play alone. The target does not follow from the type: mission 30 is a boss fight with the
// target "Pirate". Pipes separate cells, so keep them out of the texts.
const char* const kMissions = R"TABLE(
| id | type | target | amount | reward | title | description |
|---|---|---|---|---|---|---|
| 0 | `freegame` | "" | 0 | 0 | "Free Game" | "Neverending fun!" |
| 1 | `deliver` | "Delivery" | 0 | 1000 | "Castaway" | "Your beautiful ship wrecked, you're the only survival." |
| 2 | `enemies` | "Skeleton" | 3 | 1500 | "Cold Welcome" | "Your mates were transformed into skeletons. Put their souls to rest." |
| 3 | `detonate` | "Detonate" | 0 | 2000 | "Hunger and Thirst" | "Dig and blow up your ship wreckage for supplies." |
| 4 | `enemies` | "Skeleton" | 5 | 3000 | "Waking the dead" | "Explosions are noisy. There are more skeletons heading to you." |
| 5 | `enemies` | "Skeleton" | 5 | 3000 | "Hope" | "You see another island nearby, lets check for any living soul there." |
| 6 | `deliver` | "Delivery" | 0 | 4000 | "Disappointment" | "Fight your way and capture second line of enemy defences." |
| 7 | `enemies` | "Skeleton" | 5 | 7000 | "Fallen Archers" | "There are skeletons able to shoot at you with bows. Proceed cautiously." |
| 8 | `enemies` | "Skeleton" | 6 | 6000 | "Pushing Forward" | "Get into the city." |
| 9 | `detonate` | "Detonate" | 0 | 10000 | "Barricaded Granary" | "Blow up and loot city granary. Supplies are thin." |
| 10 | `enemies` | "Skeleton" | 8 | 15000 | "Getting Attention" | "Whole city knows of you now. They must fall down." |
| 11 | `boss` | "Boss1" | 1 | 30000 | "City Center" | "There's skeleton leader. Killing him will bring chaos to rest of skeletons." |
| 12 | `deliver` | "Delivery" | 0 | 30000 | "To the Docks" | "Proceed to city docks and 'borrow' a ship. No more business here" |
| 13 | `deliver` | "Delivery" | 0 | 25000 | "Deafening Silence" | "This island is dead silent, yet there are wooden houses all around. Take a look around." |
| 14 | `enemies` | "Pirate" | 8 | 15000 | "Trap!" | "It happens its a pirate haven and we just fell into the trap." |
| 15 | `enemies` | "Pirate" | 10 | 20000 | "In the heat of battle" | "More and more pirates are coming your way. Defend yourself." |
| 16 | `boss` | "Boss" | 1 | 30000 | "Pirate Leader" | "Leader himself comes to fight you. Kill him and rest will surrender (and give you their ship)" |
| 17 | `enemies` | "English" | 6 | 40000 | "Sea Battle" | "You found british ship passing by. Board it, kill them and loot their ship!" |
| 18 | `enemies` | "English" | 10 | 45000 | "Impressive Introduction" | "With your new ship you got british soldiers attention right away. Fend them off." |
| 19 | `enemies` | "English" | 12 | 50000 | "Securing the Docks" | "More british soldiers are coming to docks, you need to secure them." |
| 20 | `enemies` | "Pirate" | 16 | 40000 | "Unexpected Response" | "Pirates living in here aren't friendly. They're after you." |
| 21 | `enemies` | "English" | 14 | 60000 | "British Reinforcements" | "Some more british troops just came to city. Deal with them." |
| 22 | `detonate` | "Detonate" | 1 | 75000 | "Sabotage" | "Cripple british ship so they can't escape and go for more soldiers." |
| 23 | `deliver` | "Delivery" | 0 | 100000 | "Resupply" | "Go to storage in this city and take some supplies." |
| 24 | `detonate` | "Detonate" | 0 | 100000 | "Enraged Pirates" | "Some of the pirates are mad for your action. Shut them down." |
| 25 | `enemies` | "English" | 12 | 120000 | "Guerrilla Attack" | "British last men are trying to get back control of city." |
| 26 | `deliver` | "Delivery" | 0 | 100000 | "Ship Steal Attempt" | "Some pirates are trying to board your ship. It's time to go away from here." |
| 27 | `deliver` | "Delivery" | 0 | 100000 | "Grand Entrance" | "You rammed into this island with your ship, killing most enemies at shore. Look around." |
| 28 | `enemies` | "English" | 20 | 100000 | "Majestic building" | "There is huge building in the center of this island. Make your way to it." |
| 29 | `enemies` | "Pirate" | 9 | 100000 | "Always watch your six" | "Some pirates tracked you down and want you dead. They ask for death." |
| 30 | `boss` | "Pirate" | 1 | 100000 | "Brownbeard" | "There is a pirate with great brown beard. Seems like a Pirate Captain. Show him who's real captain here." |
| 31 | `deliver` | "Delivery" | 0 | 100000 | "Discovery" | "Brownbeard had a map with some treasure marked on it. It's nearby and you want to know what is there." |
| 32 | `deliver` | "Delivery" | 0 | 100000 | "Huge, Fortified Island" | "Map led you to this island, where you spot pirates fighting with british infantry. This fort must be of value." |
| 33 | `enemies` | "English" | 14 | 100000 | "Battle of Docks part 1" | "Eliminate dominant group of pirates in docks." |
| 34 | `enemies` | "English" | 8 | 100000 | "Battle of Docks part 2" | "Finish off rest of british soldiers in docks" |
| 35 | `enemies` | "English" | 16 | 100000 | "Capturing the heights" | "Pirates decided to bombard fort with cannons. No turning back here - push forward." |
| 36 | `enemies` | "English" | 17 | 100000 | "On the Walls, To the skies" | "Make your way through fort walls." |
| 37 | `boss` | "Boss2" | 1 | 100000 | "British Captain" | "You found the very last british forces. Take no prisoners." |
| 38 | `enemies` | "Pirate" | 17 | 100000 | "Small detail can cause Big Trouble" | "Pirates waited for you to clear a way for them. Take back control of fort." |
| 39 | `enemies` | "Pirate" | 19 | 100000 | "Red heights" | "Show no mercy to those cowards, cut through them." |
| 40 | `boss` | "Boss" | 1 | 100000 | "Blackbeard Revenge" | "You see the same face of pirate captain, but with black beard. He came to avenge his brother." |
)TABLE";

// Rows are numbered from 1 here, while missions count from 0. Name and type are separate values
// and often differ: "Musket" has the type M4 and "Shotgun" the type remington, so changing the
// shown name leaves the type alone. The name matters beyond display, because the shop's pictures
// are looked up by item name, and that lookup is exact down to case and spaces. A renamed item
// therefore needs its sprite renamed as well. The four weapons share one description, so a
// description cannot identify a row. Prices follow no order; they run from 50000 for "Pistol
// Musket" to 999999 for "Godmode".
const char* const kPermanentItems = R"TABLE(
| # | name | type | price | description |
|---|---|---|---|---|
| 1 | "Jetpack" | `jetpack` | 750000 | "A game without a jetpack is barely a game at all." |
| 2 | "Godmode" | `godmode` | 999999 | "You cannot die. Like God. It's a bit like cheating. No wait. It IS cheating." |
| 3 | "Unlimited Bombs" | `unlimitedBombs` | 650000 | "Taking down enemies was never this easy!" |
| 4 | "Pistol Musket" | `desertEagle` | 50000 | "Own it at the start of each mission." |
| 5 | "Musket" | `M4` | 275000 | "Own it at the start of each mission." |
| 6 | "Shotgun" | `remington` | 75000 | "Own it at the start of each mission." |
| 7 | "Hand Canon" | `magnum` | 250000 | "Own it at the start of each mission." |
)TABLE";

// The same items as the permanent ones, except for "Unlimited Bombs", which has no row here. That
// shifts the numbers: "Pistol Musket" is row 4 above and row 3 here, so rows of the two tables
// must be matched by name or type, never by number. Prices are not a fixed share of the permanent
// ones: the jetpack drops from 750000 to 1000, 750 times less, but the pistol from 50000 to 1100,
// about 45 times less. The dearest item changes too, from "Godmode" to "Musket" at 2550. The
// jetpack keeps its description word for word, while the other items have their own.
const char* const kMissionItems = R"TABLE(
| # | name | type | price | description |
|---|---|---|---|---|
| 1 | "Jetpack" | `jetpack` | 1000 | "A game without a jetpack is barely a game at all." |
| 2 | "Godmode" | `godmode` | 2000 | "You cannot die. Like God. Just for this mission." |
| 3 | "Pistol Musket" | `desertEagle` | 1100 | "Get it right now! Just for this mission." |
| 4 | "Musket" | `M4` | 2550 | "Get it right now! Just for this mission." |
| 5 | "Shotgun" | `remington` | 1400 | "Get it right now! Just for this mission." |
| 6 | "Hand Canon" | `magnum` | 2300 | "Get it right now! Just for this mission." |
)TABLE";

}  // namespace catalogue_tables
